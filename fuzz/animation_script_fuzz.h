// What the animation script fuzz targets share: the machine built from whatever a reader
// accepted must hold its invariants. The .x file a script names is looked for where there is
// none, so no input reaches another file.
#pragma once

#include <cstdint>

#include "objects/animation_script.h"
#include "util/fileio.h"

// Builds the script and traps when the machine breaks an invariant: one record per file
// transition, a table sorted by key with the filler first, busy states within the numbers the
// builders may take, every action of a transition registered, every argument a record
// with keys.
inline void Check_Animation_Script(const Animation_Script_Definition& definition) {
    Set_Path_Name("/nonexistent/");
    auto* script = new Animation_Script(definition);
    const auto& table = script->Table();
    if (script->Records.size() != static_cast<size_t>(definition.Transition_Count()))
        __builtin_trap();
    if (definition.Transition_Count() > ANIMATION_SCRIPT_MAX_TRANSITIONS) __builtin_trap();
    if (table.empty() || table[0].Key() != -1 || table[0].Action != STATE_ACTION_STOP)
        __builtin_trap();
    const int32_t busy_end = script->Next_Busy_State;
    if (busy_end < Animation_Script::FIRST_BUSY_STATE ||
        busy_end > Animation_Script::FIRST_BUSY_STATE + 2 * ANIMATION_SCRIPT_MAX_TRANSITIONS)
        __builtin_trap();
    for (size_t i = 1; i < table.size(); ++i) {
        const State_Transition& t = table[i];
        if (table[i - 1].Key() > t.Key() || t.Key() < 0) __builtin_trap();
        if (!script->Action(t.Action)) __builtin_trap();
        if (t.Argument < 0 || static_cast<size_t>(t.Argument) >= script->Records.size())
            __builtin_trap();
        if (script->Records[size_t(t.Argument)].Keys.empty()) __builtin_trap();
        if (t.Next_State < 0 || t.Next_State >= busy_end) __builtin_trap();
        if (script->Find_Transition(t.Event, t.State)->Key() != t.Key()) __builtin_trap();
    }
    for (const Transition_Record& record : script->Records)
        if (record.Tag[4] != 0) __builtin_trap();
    script->Release();
}
