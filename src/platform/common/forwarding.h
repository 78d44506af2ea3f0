// A device reached through a table of its entry points, and the passing of calls between a
// device's own namespace and the names the game calls. Each real device is compiled once, in a
// namespace of its own (gl, d3d7), with its own handle types of the same names as the game's;
// from the entry lists (platform_display_entries.h, platform_device_entries.h) come
// - its declarations there (KULO01_DECLARE_ENTRY inside the namespace),
// - the backend's exports, the game's Platform* functions (KULO01_EXPORT_ENTRY),
// - its table (forwarded::DeviceTable, KULO01_TABLE_ENTRY), which the frame writer of the
//   headless runner draws with beside the headless backend.
// A handle passes between them as the same pointer under the other side's opaque type. Only
// backends include this.
#pragma once
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/platform_device.h"
#include "platform/platform_display.h"

/// Declares the handle types of a device's namespace (opaque until the device defines them).
#define KULO01_DEVICE_HANDLES \
  struct PlatformWindow;      \
  struct PlatformDisplay;     \
  struct PlatformSurface;     \
  struct PlatformPalette;     \
  struct Platform3D;          \
  struct PlatformDevice;

/// A list entry as a declaration inside a device's namespace: its name without "Platform".
#define KULO01_DECLARE_ENTRY(ret, name, params, args) ret name params;

/// The arguments of a list entry, after a comma when there are any.
#define KULO01_MORE_ARGS(...) __VA_OPT__(, ) __VA_ARGS__

/// A list entry as the game's function, passed on to namespace ns's own.
#define KULO01_EXPORT_ENTRY(ns, ret, name, params, args) \
  ret Platform##name params { return ForwardCall<ret>(&ns::name KULO01_MORE_ARGS args); }

/// A list entry as a member of a DeviceTable filled from namespace ns.
#define KULO01_TABLE_ENTRY(ns, name) \
  .name = &ForwardAs<decltype(forwarded::DeviceTable::name), &ns::name>::Call,

namespace forwarded {

KULO01_DEVICE_HANDLES

/// The display's and the 3D device's entry points of one device, with its handles.
struct DeviceTable {
#define KULO01_DISPLAY_ENTRY(ret, name, params, args) ret(*name) params;
#include "platform/platform_display_entries.h"
#define KULO01_DEVICE_ENTRY(ret, name, params, args) ret(*name) params;
#define KULO01_DEVICE_CALL(ret, name, params, args) ret(*name) params;
#include "platform/platform_device_entries.h"
};

}  // namespace forwarded

/// A value passed on as the type the other side takes: the same value, a handle the same
/// pointer under the other side's type of the same name.
template <class To, class From>
To PassAs(From value) {
  if constexpr (std::is_same_v<To, From>) {
    return value;
  } else {
    static_assert(std::is_pointer_v<To> && std::is_pointer_v<From>, "only handles differ");
    return reinterpret_cast<To>(value);
  }
}

/// Calls fn with the arguments passed on as its parameters, and passes its result back as R.
template <class R, class FnResult, class... FnParams, class... Args>
R ForwardCall(FnResult (*fn)(FnParams...), Args... args) {
  static_assert(sizeof...(FnParams) == sizeof...(Args));
  if constexpr (std::is_void_v<R>) {
    fn(PassAs<FnParams>(args)...);
  } else {
    return PassAs<R>(fn(PassAs<FnParams>(args)...));
  }
}

/// A function of type Signature that passes its call on to Fn.
template <class Signature, auto Fn>
struct ForwardAs;
template <class R, class... Params, auto Fn>
struct ForwardAs<R (*)(Params...), Fn> {
  static R Call(Params... params) { return ForwardCall<R>(Fn, params...); }
};
