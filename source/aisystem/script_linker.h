// The script linker: binds a loaded program's extern variables and the functions it calls but
// does not define to the records registered with its manager (built-ins first, then every
// loaded program's exports, first registration winning), turns calls of built-ins into
// CGOSUB, re-maps string constants into the master string table and threads the code: every
// instruction word becomes the linked number of its handler (opcode_table.h).
//
// A name that cannot be bound is reported once. Unbound imports keep the address 0 and unbound
// calls the address 0, so an instruction that uses one ends the run instead of reaching
// anything. Code that cannot be threaded (an unknown opcode or variant, an instruction running
// past the end, a call of a function the program has no record for) is reported, and the
// program stays unlinked.
#pragma once

#include <string>
#include <vector>

class Script;
class Script_Manager;

struct Link_Report {
    std::vector<std::string> errors;  // one text per unbound name or failed module

    bool ok() const { return errors.empty(); }
    // Adds the text unless it is already reported.
    void Add(const std::string& text);
};

// Links one program of the manager; nothing when it is already linked. False when its code
// could not be threaded.
bool Link_Script(Script& script, Script_Manager& manager, Link_Report& report);

// Reports every module the manager could not load, then links every loaded program in load
// order with the manager's string-relinking flag set (the manager is current meanwhile).
Link_Report Link_All(Script_Manager& manager);
