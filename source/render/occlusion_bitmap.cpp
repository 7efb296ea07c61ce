// Scan conversion into the occlusion bitmap and its bitmap file.
#include "render/occlusion_bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/data_files.h"
#include "platform/rounding.h"

int32_t Occlusion_Frame_Number = 0;

namespace {

void Put_32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// One edge chain from the top vertex: the edge it walks, its x on the current row and its slope.
struct Edge_Chain {
    int32_t At = 0;    // the vertex the current edge starts from
    int32_t To = 0;    // the vertex it runs to
    int32_t Step = 1;  // +1 through the next vertices, -1 through the previous ones
    int32_t End_Row = 0;
    double X = 0, Slope = 0;
};

// x truncated toward zero, kept to a range an int holds.
int32_t Truncate(double x) {
    if (!(x == x)) return -1;
    return static_cast<int32_t>(std::clamp(x, -2.0, OCCLUSION_WIDTH + 1.0));
}

}  // namespace

Occlusion_Bitmap::Occlusion_Bitmap() {
    std::memset(Rows, 0, sizeof Rows);
    std::memset(Header, 0, sizeof Header);
    Header[0] = 'B';
    Header[1] = 'M';
    Put_32(Header + 2, OCCLUSION_FILE_SIZE);
    Put_32(Header + 10, OCCLUSION_HEADER_SIZE);
    Put_32(Header + 14, 40);
    Put_32(Header + 18, OCCLUSION_WIDTH);
    Put_32(Header + 22, OCCLUSION_HEIGHT);
    Header[26] = 1;  // planes
    Header[28] = 1;  // bits per pixel
    Put_32(Header + 38, 2834);
    Put_32(Header + 42, 2834);
    // Palette: entry 0 black, entry 1 white.
    Header[58] = Header[59] = Header[60] = 255;
}

void Occlusion_Bitmap::Clear() {
    const int32_t f = Occlusion_Frame_Number;
    if (f > 300 && f % 30 == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "OccFrame%d.bmp", f);
        Write(name);
    }
    std::memset(Rows, 0, sizeof Rows);
}

bool Occlusion_Bitmap::Is_Covered(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= OCCLUSION_WIDTH || y >= OCCLUSION_HEIGHT) return false;
    return Rows[y][x / 32] & (0x80000000u >> (x % 32));
}

void Occlusion_Bitmap::Set_Span(int32_t row, int32_t left, int32_t right) {
    if (row < 0 || row >= OCCLUSION_HEIGHT) return;
    left = std::max(left, 0);
    right = std::min(right, OCCLUSION_WIDTH - 1);
    if (left > right) return;
    uint32_t* words = Rows[row];
    const int32_t first = left / 32, last = right / 32;
    const uint32_t first_bits = 0xFFFFFFFFu >> (left % 32);
    const uint32_t last_bits = 0xFFFFFFFFu << (31 - right % 32);
    if (first == last) {
        words[first] |= first_bits & last_bits;
        return;
    }
    words[first] |= first_bits;
    for (int32_t w = first + 1; w < last; ++w) words[w] = 0xFFFFFFFFu;
    words[last] |= last_bits;
}

void Occlusion_Bitmap::Fill_Polygon(const Occlusion_Polygon& polygon) {
    const int32_t n = std::min(polygon.Count, OCCLUSION_MAX_VERTICES);
    if (n < 3) return;
    const auto& p = polygon.Points;
    int32_t top = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (!std::isfinite(p[i][0]) || !std::isfinite(p[i][1])) return;
        if (p[i][1] < p[top][1]) top = i;
    }
    const int32_t start_row = Round_To_Int(p[top][1]);
    if (start_row < -OCCLUSION_HEIGHT) return;  // far outside: nothing to walk to
    Edge_Chain chains[2];
    chains[0].At = chains[0].To = chains[1].At = chains[1].To = top;
    chains[0].Step = 1;
    chains[1].Step = -1;
    chains[0].End_Row = chains[1].End_Row = start_row;
    int32_t moves_left = 2 * n;  // a convex outline needs fewer; this only bounds bad input
    for (int32_t row = start_row; row < OCCLUSION_HEIGHT; ++row) {
        for (int c = 0; c < 2; ++c) {
            Edge_Chain& chain = chains[c];
            const Edge_Chain& other = chains[1 - c];
            while (row >= chain.End_Row) {
                const int32_t next = (chain.To + chain.Step + n) % n;
                // Back at the vertex where the other chain stands: the outline is closed.
                if ((chain.To != top && next == other.At) || --moves_left < 0) return;
                chain.At = chain.To;
                chain.To = next;
                const double dy = static_cast<double>(p[next][1]) - p[chain.At][1];
                chain.X = p[chain.At][0];
                chain.Slope = dy != 0 ? (static_cast<double>(p[next][0]) - p[chain.At][0]) / dy : 0;
                chain.End_Row = Round_To_Int(p[next][1]);
            }
        }
        int32_t left = Truncate(chains[0].X), right = Truncate(chains[1].X);
        if (left > right) std::swap(left, right);
        if (left != right) Set_Span(row, left, right);
        chains[0].X += chains[0].Slope;
        chains[1].X += chains[1].Slope;
    }
}

bool Occlusion_Bitmap::Write(const char* file_name) const {
    if (!file_name) return false;
    uint8_t bytes[OCCLUSION_FILE_SIZE];
    std::memcpy(bytes, Header, OCCLUSION_HEADER_SIZE);
    uint8_t* out = bytes + OCCLUSION_HEADER_SIZE;
    for (int32_t row = OCCLUSION_HEIGHT - 1; row >= 0; --row)
        for (int32_t w = 0; w < OCCLUSION_ROW_WORDS; ++w)
            for (int shift = 24; shift >= 0; shift -= 8)
                *out++ = static_cast<uint8_t>(Rows[row][w] >> shift);
    *out++ = Trailer[0];
    *out++ = Trailer[1];
    return Write_File_Safely(file_name, bytes, sizeof bytes);
}
