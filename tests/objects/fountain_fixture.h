// Helpers of the fountain tests: a system released at the end of a test, and its fountains in
// list order.
#pragma once

#include <vector>

#include "objects/fountain.h"
#include "objects/fountain_system.h"

namespace objects_test {

struct Held_System {
    Held_System() : system(new FountainSystem()) {}
    ~Held_System() { system->Release(); }
    Held_System(const Held_System&) = delete;
    Held_System& operator=(const Held_System&) = delete;
    FountainSystem* operator->() const { return system; }
    FountainSystem* system;
};

inline std::vector<Fountain*> Listed(FountainSystem* system) {
    std::vector<Fountain*> out;
    for (List_Node* node = system->Fountains.Head; node; node = node->Next)
        out.push_back(static_cast<Fountain*>(node->Item));
    return out;
}

}  // namespace objects_test
