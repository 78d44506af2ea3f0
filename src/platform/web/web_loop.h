// The web backend's main loop: the browser calls the game once per display frame instead of
// the game looping. Only the web build's main includes this.
#pragma once

/// Makes pass the page's frame callback: the browser calls it once per display frame (not at
/// all while the page is hidden) until it returns false, then calls finished once. Returns at
/// once; the program lives on in the page.
void WebRunFrames(bool (*pass)(), void (*finished)());

/// Tells the page that the game has ended (it shows text, one line, to the player).
void WebShowEnd(const char* text);
