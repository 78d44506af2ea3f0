// The start-up check of the game's data: every file read and every resource checked as its
// reader will read it, before a window opens, so that damaged data is refused with one line.
#pragma once

/// Reads the archives and the font from the data folder and checks the archive tables, the
/// mesh containers and meshes, the texture sources, the collision mesh and the sound bank;
/// frees what it read again. False with a failure note naming the file, the resource and the
/// fault ("data/ball.bin is damaged: mesh 3 of resource 0: batch 2 runs past its entry").
bool CheckGameData();

/// The same check of the archives loaded now (the font read again): the walk a field switched
/// to in the running game passes first. False with the same failure note.
bool CheckLoadedGameData();
