// The native handlers of the built-in function tables (builtin_table.h). Each reads its
// arguments from the script stack and may write its result into register 0.
#pragma once

#include "aisystem/builtin_table.h"

#define LS_BUILTIN(name) void name(Builtin_Arguments args, Typed_Value* result)

// Shared by every row that does nothing in these programs.
LS_BUILTIN(Builtin_Stub);

// Math and vectors.
LS_BUILTIN(Builtin_Sin);
LS_BUILTIN(Builtin_Cos);
LS_BUILTIN(Builtin_Tan);
LS_BUILTIN(Builtin_Atan);
LS_BUILTIN(Builtin_Atan2);
LS_BUILTIN(Builtin_Rand);
LS_BUILTIN(Builtin_Rand_Unit_Interval);
LS_BUILTIN(Builtin_Vector_Scale);
LS_BUILTIN(Builtin_Vector_Sum);
LS_BUILTIN(Builtin_Vector_Mag);
LS_BUILTIN(Builtin_Vector_Ang);
LS_BUILTIN(Builtin_Get_Vector_X);
LS_BUILTIN(Builtin_Get_Vector_Y);
LS_BUILTIN(Builtin_Get_Vector_Z);
LS_BUILTIN(Builtin_Set_Vector_X);
LS_BUILTIN(Builtin_Set_Vector_Y);
LS_BUILTIN(Builtin_Set_Vector_Z);

// States of the running program.
LS_BUILTIN(Builtin_Enable_State);
LS_BUILTIN(Builtin_Disable_State);
LS_BUILTIN(Builtin_Auto_Ignore);
LS_BUILTIN(Builtin_Auto_Break);
LS_BUILTIN(Builtin_Auto_Abort);

// Constant answers of the game-side queries.
LS_BUILTIN(Builtin_Get_Unit_Position);
LS_BUILTIN(Builtin_Get_Team_Defcon);
LS_BUILTIN(Builtin_Result_Zero);

// Units (through script_unit.h).
LS_BUILTIN(Builtin_Change_Weapon);
LS_BUILTIN(Builtin_Compute_Movement);
LS_BUILTIN(Builtin_Set_Speed);
LS_BUILTIN(Builtin_Pause_Path_By_Number);
LS_BUILTIN(Builtin_Pause_Path_By_Name);
LS_BUILTIN(Builtin_Lock_Forward_Stick_By_Number);
LS_BUILTIN(Builtin_Lock_Forward_Stick_By_Name);
LS_BUILTIN(Builtin_Lock_Weapons_By_Number);
LS_BUILTIN(Builtin_Lock_Weapons_By_Name);
LS_BUILTIN(Builtin_Set_Weapon_Constraints_By_Number);
LS_BUILTIN(Builtin_Set_Weapon_Constraints_By_Name);
LS_BUILTIN(Builtin_Activate_Free_Range_By_Number);
LS_BUILTIN(Builtin_Activate_Free_Range_By_Name);
LS_BUILTIN(Builtin_Set_Rotation_By_Number);
LS_BUILTIN(Builtin_Set_Rotation_By_Name);

// The script log and the trace output.
LS_BUILTIN(Builtin_Begin_Log);
LS_BUILTIN(Builtin_End_Log);
LS_BUILTIN(Builtin_Debug_Log_Int);
LS_BUILTIN(Builtin_Debug_Log_Float);
LS_BUILTIN(Builtin_Debug_Log_Vector);
LS_BUILTIN(Builtin_Debug_Log_String);
LS_BUILTIN(Builtin_Out_Message);

#undef LS_BUILTIN
