// The web backend's main loop: the browser calls the game once per display frame instead of
// the game looping. Only the web build's main includes this.
#pragma once

/// Makes pass the page's frame callback: the browser calls it once per display frame (not at
/// all while the page is hidden) until it returns false, then calls finished once. Returns at
/// once; the program lives on in the page.
void WebRunFrames(bool (*pass)(), void (*finished)());

/// True when the page's address asks for option (?option or &option in its query).
bool WebPageAsks(const char* option);

/// Offers the file at path (in the page's own file system) as a download named name; nothing
/// when it cannot be read.
void WebDownloadFile(const char* path, const char* name);

/// Tells the page that the game has ended (it shows text, one line, to the player).
void WebShowEnd(const char* text);

/// Keeps the settings file at path (the one PlatformSettingsFile names, just saved) in the
/// page's local storage, from which the next visit's first PlatformSettingsFile restores it.
void WebKeepSettings(const char* path);
