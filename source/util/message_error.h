// The exception a constructor raises when it cannot build its object: it carries the plain
// message text ("Virtual_Mem_Buffer: Unable to allocate Virtual Memory") that the creator shows
// in a message box before it gives the object up.
#pragma once

#include <stdexcept>

class Message_Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
