// The call recorder and fault injector of the DirectDraw and Direct3D facade. Every facade call
// (except AddRef and Release) enters here first: while recording, it is logged as
// "Interface::Method(arg, arg...)"; when a failure was armed for it, it answers the chosen result
// instead of doing its work. Tests use both to check the engine's calls and its error paths.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ddraw/d3d_defs.h"

// An argument logged in hexadecimal (flags, masks, colours).
struct Dx_Hex {
    std::uint64_t value;
};

// Starts a fresh log; calls are appended until Dx_Stop_Recording.
void Dx_Start_Recording();
void Dx_Stop_Recording();
const std::vector<std::string>& Dx_Recorded_Calls();
// The recorded calls whose text starts with prefix (for example "IDirect3DDevice3::SetRenderState").
std::vector<std::string> Dx_Recorded_Calls_Of(const std::string& prefix);

// True between Dx_Start_Recording and Dx_Stop_Recording.
bool Dx_Is_Recording();

// One draw call as the recorder keeps it: the vertices and indices handed to the device and the
// stage-0 texture handle.
struct Dx_Draw_Record {
    D3DPRIMITIVETYPE primitive;
    DWORD fvf;
    std::vector<std::uint8_t> vertices;
    std::vector<std::uint16_t> indices;  // empty for DrawPrimitive
    D3DTEXTUREHANDLE texture;
};
const std::vector<Dx_Draw_Record>& Dx_Recorded_Draws();
void Dx_Record_Draw(Dx_Draw_Record record);

// The nth call (1-based, counted from now) of method ("IDirectDraw4::CreateSurface") answers
// result, and so do the following repeat - 1 calls of it.
void Dx_Fail_Call(const std::string& method, HRESULT result, int nth = 1, int repeat = 1);
// Forgets every armed failure and stops recording.
void Dx_Reset_Trace();

namespace dx_trace_detail {
extern bool Active;
std::optional<HRESULT> Enter(const char* method, const std::string& arguments);
inline void Append(std::string& out, const Dx_Hex& h) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(h.value));
    out += text;
}
inline void Append(std::string& out, const char* text) { out += text ? text : "null"; }
inline void Append(std::string& out, const std::string& text) { out += text; }
inline void Append(std::string& out, float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(f));
    out += text;
}
template <class T>
requires std::is_enum_v<T>
inline void Append(std::string& out, T value) {
    out += std::to_string(static_cast<unsigned long long>(value));
}
template <class T>
requires std::is_integral_v<T>
inline void Append(std::string& out, T value) {
    if constexpr (std::is_signed_v<T>) out += std::to_string(static_cast<long long>(value));
    else out += std::to_string(static_cast<unsigned long long>(value));
}
}  // namespace dx_trace_detail

// Logs the call and answers the armed failure, if any. Cheap when nothing is armed or recorded.
template <class... Args>
inline std::optional<HRESULT> Dx_Enter(const char* method, const Args&... args) {
    if (!dx_trace_detail::Active) return std::nullopt;
    std::string text;
    bool first = true;
    ((text += first ? "" : ", ", first = false, dx_trace_detail::Append(text, args)), ...);
    return dx_trace_detail::Enter(method, text);
}
