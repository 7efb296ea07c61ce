// The reference-counted base of every facade object (the COM-like AddRef and Release) and the
// count of facade objects alive, which tests use to find leaks.
#pragma once

#include "platform/ddraw/ddraw_defs.h"

class Dx_Object {
public:
    Dx_Object(const Dx_Object&) = delete;
    Dx_Object& operator=(const Dx_Object&) = delete;

    // Adds a reference; answers the new count.
    DWORD AddRef();
    // Drops a reference; answers the references left and destroys the object at zero.
    DWORD Release();
    DWORD Ref_Count() const { return Refs; }

protected:
    Dx_Object();
    virtual ~Dx_Object();

private:
    DWORD Refs = 1;
};

// Facade objects alive in the process.
int Dx_Live_Objects();

// Releases *object when it is not null and clears it.
template <class T>
void Dx_Release(T*& object) {
    if (object) object->Release();
    object = nullptr;
}
