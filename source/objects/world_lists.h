// The editor's current object lists and overlay switches, which the game objects read: start-up
// and the views set them, this library only declares them.
#pragma once

#include <cstdint>

#include "util/linked_list.h"

// The current view's lists: objects drawn every frame (fired projectiles, thrown weapons and
// effects are appended with one reference) and objects updated every frame. Null until a view
// is current.
extern Linked_List* Current_Draw_List;
extern Linked_List* Current_Update_List;

// Set while the terrain window's "Show Walkable Graphs" command is on: units draw their walkable
// graphs and goals.
extern uint8_t Show_Walkable_Graphs;
