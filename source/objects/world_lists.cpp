/*
 * Defines the shared list pointers and overlay switch, all initially unset.
 */
#include "objects/world_lists.h"

Linked_List* Current_Draw_List = nullptr;
Linked_List* Current_Update_List = nullptr;
uint8_t Show_Walkable_Graphs = 0;
