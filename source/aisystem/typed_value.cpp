// Names of the built-in script types.
#include "aisystem/typed_value.h"

namespace {
// Indexed by type id, so the order must match the QMTYPE constants: id 3 gives QMTYPE_VECTOR, and
// id 6, the first struct id, gives null.
constexpr const char* TYPE_NAMES[BASE_USER_TYPE] = {"QMTYPE_VOID",   "QMTYPE_INT",
                                                    "QMTYPE_FLOAT",  "QMTYPE_VECTOR",
                                                    "QMTYPE_STRING", "QMTYPE_C_FUNCTION"};
}

const char* Builtin_Type_Name(uint32_t type) {
    return type < BASE_USER_TYPE ? TYPE_NAMES[type] : nullptr;
}
