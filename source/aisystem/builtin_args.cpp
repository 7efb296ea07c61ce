#include "aisystem/builtin_args.h"

#include <cstring>

#include "aisystem/script_manager.h"

namespace {

// Moves the cursor down by size bytes and copies them out; zeros when they would lie below the
// stack start.
void Pop_Bytes(Builtin_Arguments& args, void* out, size_t size) {
    if (!args.next || !args.stack_start || size_t(args.next - args.stack_start) < size) {
        std::memset(out, 0, size);
        args.next = args.stack_start;
        return;
    }
    args.next -= size;
    std::memcpy(out, args.next, size);
}

}  // namespace

uint32_t Pop_Scalar_Arg(Builtin_Arguments& args) {
    uint32_t v;
    Pop_Bytes(args, &v, 4);
    return v;
}

int32_t Pop_Int_Arg(Builtin_Arguments& args) { return int32_t(Pop_Scalar_Arg(args)); }

float Pop_Float_Arg(Builtin_Arguments& args) {
    float f;
    Pop_Bytes(args, &f, 4);
    return f;
}

Script_Vector Pop_Vector_Arg(Builtin_Arguments& args) {
    float xyz[3];
    Pop_Bytes(args, xyz, 12);
    return {xyz[0], xyz[1], xyz[2]};
}

const char* Pop_String_Arg(Builtin_Arguments& args) {
    // Index 0 names a real string: a missing argument must not read as it.
    if (!args.next || !args.stack_start || args.next - args.stack_start < 4) {
        args.next = args.stack_start;
        return "";
    }
    uint32_t index = Pop_Scalar_Arg(args);
    Script_Manager* manager = Current_Script_Manager();
    const char* text = manager ? manager->Get_Master_String(index & 0xFFFF) : nullptr;
    return text ? text : "";
}
