// Reads arbitrary bytes as a path file (*.pth): the point count always follows the markers
// held, and what a save writes reads back as the same offsets from the first point (to the six
// decimals written).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Landshaper/configuration.h"
#include "Landshaper/control_point_marker.h"
#include "Landshaper/world_path.h"

namespace {

std::vector<Vector_3D> Points(World_Path* path) {
    std::vector<Vector_3D> out;
    int32_t count = 0;
    for (const List_Node* node = path->Get_Markers()->Head; node; node = node->Next, ++count)
        out.push_back(Translation_Of(Marker_At(node)));
    if (count != path->Get_Point_Count()) __builtin_trap();
    return out;
}

// Equal within the rounding of "%6.6f" and of a float.
bool Close(double a, double b) {
    if (std::isinf(b)) return a == b;
    return std::fabs(a - b) <= 1e-6 + std::fabs(b) * 1e-6;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        std::filesystem::create_directories("paths");
        return std::string("paths/");
    }();
    if (!Main_Configuration) {
        Main_Configuration = new Configuration("lndshapr.cfg");
        Main_Configuration->Ascii_Directory = new char[folder.size() + 1];
        std::copy(folder.c_str(), folder.c_str() + folder.size() + 1,
                  Main_Configuration->Ascii_Directory);
    }
    std::ofstream(folder + "fuzz.pth", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    auto* path = new World_Path("fuzz.pth");
    path->Load();
    std::vector<Vector_3D> read = Points(path);
    // Saved relative to the first point and read back as those offsets (floats).
    if (path->Save() != 1) __builtin_trap();
    auto* again = new World_Path("fuzz.pth");
    int loaded = again->Load();
    std::vector<Vector_3D> back = Points(again);
    bool finite = true;
    for (const Vector_3D& p : read)
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    if (finite) {
        if (loaded != 1 || back.size() != read.size()) __builtin_trap();
        for (size_t i = 0; i < read.size(); ++i) {
            Vector_3D relative = Vector_Subtract(read[i], read[0]);
            if (!Close(back[i].x, static_cast<float>(relative.x)) ||
                !Close(back[i].y, static_cast<float>(relative.y)) ||
                !Close(back[i].z, static_cast<float>(relative.z)))
                __builtin_trap();
        }
    }
    again->Release();
    path->Release();
    return 0;
}
