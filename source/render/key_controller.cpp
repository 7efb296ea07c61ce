/*
 * Plays keyframe sets by turning elapsed time into a pair of neighbouring keys and a blend
 * fraction, then writing the blended value to a matrix, a float record or a mesh. A derived
 * Advance checks its target and the type of the current set, wraps its key vectors and cursors as
 * Key_Array entries and calls the shared Step, which moves Time and settles the cursors. Only when
 * Step returns true does it read the keys the cursors name. Select_Set has to store Flags and Time
 * before the cursors are reset, because the reset depends on the direction. A morph ends by
 * rebuilding planes and normals from the moved vertices.
 */
#include "render/key_controller.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstddef>

#include "util/pacing_clock.h"
#include "util/quaternion.h"

namespace {

// Step sees the key arrays without their type, so the time is copied out of the first bytes of the
// key at index * stride. This holds only while each key type begins with its float time.
float Key_Time(const void* keys, size_t stride, int32_t index) {
    float time;
    std::memcpy(&time, static_cast<const char*>(keys) + stride * static_cast<size_t>(index),
                sizeof time);
    return time;
}

// The upper bound is tested first, so an empty array gives -1 and then 0. Callers must still check
// the count before reading key 0.
int32_t Clamp_Index(int32_t index, int32_t count) {
    if (index > count - 1) index = count - 1;
    return index < 0 ? 0 : index;
}

float Lerp(float a, float b, float f) { return a + (b - a) * f; }

// The result points into the vector and the cursor, so it is good only while neither moves; the
// Advance methods build it afresh for each step.
template <class Key>
Key_Controller::Key_Array Array_Of(Key_Cursor& cursor, const std::vector<Key>& keys) {
    return {&cursor, static_cast<int32_t>(keys.size()), keys.data(), sizeof(Key)};
}

}  // namespace

// ---- Key_Controller

Key_Controller::Key_Controller(Key_Set_List* list) : List(list) {
    // The destructor gives this reference back, so the list outlives the controller's use of it.
    if (List) List->Add_Ref();
}

Key_Controller::~Key_Controller() {
    if (List) List->Release();
}

void Key_Controller::Select_Set(int32_t index, int32_t flags) {
    if (!List || index < 0 || index >= List->Count()) return;
    Set_Index = index;
    Key_Set* set = List->Get(index);
    // Set_Index already names the empty entry here, so Current_Set returns null and later steps do
    // nothing. Flags keep their former value.
    if (!set) {
        Time = 0;
        return;
    }
    // The set's flags replace the argument entirely; other bits passed along with
    // KEY_USE_SET_FLAGS are dropped.
    if (flags & KEY_USE_SET_FLAGS) flags = set->Set_Flags;
    Flags = flags;
    Time = (Flags & KEY_BACKWARDS) ? set->End_Time : set->Start_Time;
}

void Key_Controller::Advance(float) {}

// Reads Flags and the current set, so it must run after the base Select_Set has stored them.
void Key_Controller::Reset_Cursor(Key_Cursor& cursor, int32_t key_count) const {
    cursor = Key_Cursor{};
    if ((Flags & KEY_BACKWARDS) && Current_Set() && key_count > 0)
        cursor.Index = cursor.Next = key_count - 1;
}

// Moves Time, finds the key pair of each array, then works out the fractions. The step that
// reaches an end without looping or ping-pong sets KEY_STOPPED but still returns true, so the
// final key is written once; the following calls return false.
bool Key_Controller::Step(float step, Key_Array* arrays, int count) {
    Key_Set* set = Current_Set();
    if ((Flags & KEY_STOPPED) || !set) return false;
    Flags &= ~KEY_CROSSED_END;
    const float start = set->Start_Time, end = set->End_Time;
    if (!(Flags & KEY_BACKWARDS)) {
        Time += step;
        // A Time equal to the end counts as crossing it.
        if (end > Time) {
            for (int a = 0; a < count; ++a) {
                Key_Array& array = arrays[a];
                Key_Cursor& cursor = *array.Cursor;
                if (array.Count == 0) continue;
                // The scan goes on from the cursor's old place and relies on key times rising
                // through the array. With keys at 0, 10 and 20, Index 0 and Time 12, key 1 is
                // passed and key 2 is not, giving Index 1 and Next 2. A cursor already on the last
                // key gets Next equal to Index.
                int32_t n = Clamp_Index(cursor.Index + 1, array.Count);
                while (Key_Time(array.Keys, array.Stride, n) <= Time &&
                       cursor.Index != array.Count - 1) {
                    cursor.Index = n;
                    if (n == array.Count - 1) break;
                    ++n;
                }
                cursor.Next = n;
            }
        } else {
            Flags |= KEY_CROSSED_END;
            for (int a = 0; a < count; ++a) {
                Key_Cursor& cursor = *arrays[a].Cursor;
                int32_t last = arrays[a].Count - 1;
                // Loop is tested before ping-pong and wins if both flags are set. The indices set
                // here may not exist in an array of one key or none; the clamp after the branches
                // corrects them.
                if (Flags & KEY_LOOP) {
                    cursor.Index = 0, cursor.Next = 1;
                } else if (Flags & KEY_PING_PONG) {
                    cursor.Index = last, cursor.Next = last - 1;
                } else {
                    cursor.Index = cursor.Next = last;
                }
            }
            if (Flags & KEY_LOOP) {
                // Subtracting the length keeps the overshoot: in a range of 0 to 30, a Time of 32
                // becomes 2.
                Time -= end - start;
            } else if (Flags & KEY_PING_PONG) {
                Flags |= KEY_BACKWARDS;
                // With an end of 30, a Time of 32 turns back to 28.
                Time =
                    std::fmax(2 * end - Time, start);  // reflected at the end, never past the range
            } else {
                Flags |= KEY_STOPPED;
            }
        }
    } else {
        Time -= step;
        if (start < Time) {
            for (int a = 0; a < count; ++a) {
                Key_Array& array = arrays[a];
                Key_Cursor& cursor = *array.Cursor;
                if (array.Count == 0) continue;
                // Mirror of the forward scan: Index is the key at or after Time and Next the one
                // before it. With keys at 0, 10 and 20, Index 2 and Time 12, Next becomes 1.
                int32_t n = Clamp_Index(cursor.Index - 1, array.Count);
                while (Key_Time(array.Keys, array.Stride, n) >= Time && cursor.Index != 0) {
                    cursor.Index = n;
                    if (n == 0) break;
                    --n;
                }
                cursor.Next = n;
            }
        } else {
            Flags |= KEY_CROSSED_END;
            for (int a = 0; a < count; ++a) {
                Key_Cursor& cursor = *arrays[a].Cursor;
                int32_t last = arrays[a].Count - 1;
                if (Flags & KEY_LOOP) {
                    cursor.Index = last, cursor.Next = last - 1;
                } else if (Flags & KEY_PING_PONG) {
                    cursor.Index = 0, cursor.Next = 1;
                } else {
                    cursor.Index = cursor.Next = 0;
                }
            }
            if (Flags & KEY_LOOP) {
                Time += end - start;
            } else if (Flags & KEY_PING_PONG) {
                Flags &= ~KEY_BACKWARDS;
                Time = std::fmin(2 * start - Time, end);
            } else {
                Flags |= KEY_STOPPED;
            }
        }
    }
    for (int a = 0; a < count; ++a) {
        Key_Array& array = arrays[a];
        Key_Cursor& cursor = *array.Cursor;
        cursor.Index = Clamp_Index(cursor.Index, array.Count);
        cursor.Next = Clamp_Index(cursor.Next, array.Count);
        cursor.Fraction = 0;
        if (array.Count == 0) continue;
        float t0 = Key_Time(array.Keys, array.Stride, cursor.Index);
        float t1 = Key_Time(array.Keys, array.Stride, cursor.Next);
        // Both differences change sign when playing backwards, so one formula serves both
        // directions: between keys at 10 and 20, Time 12 gives 0.2 forwards and (12 - 20) / (10 -
        // 20) = 0.8 backwards. Equal times, as when both indices name one key, leave the fraction
        // 0 and avoid a division by zero.
        if (t0 != t1) cursor.Fraction = (Time - t0) / (t1 - t0);
    }
    return true;
}

// ---- Transform_Controller

Transform_Controller::Transform_Controller(Key_Set_List* list, Matrix_4x3* matrix)
    : Key_Controller(list) {
    // Flags of 0 play the set forwards once, whatever flags the set itself carries. The call
    // belongs in this constructor, since one made from the base constructor would not reach this
    // class's override.
    Select_Set(0, 0);
    Target = matrix;
    Rotation_Cursor = Scale_Cursor = Position_Cursor = Key_Cursor{};
}

void Transform_Controller::Select_Set(int32_t index, int32_t flags) {
    Key_Controller::Select_Set(index, flags);
    // A set of another type casts to null and counts as having no keys.
    auto* set = dynamic_cast<Transform_Key_Set*>(Current_Set());
    Reset_Cursor(Rotation_Cursor, set ? static_cast<int32_t>(set->Rotation_Keys.size()) : 0);
    Reset_Cursor(Scale_Cursor, set ? static_cast<int32_t>(set->Scale_Keys.size()) : 0);
    Reset_Cursor(Position_Cursor, set ? static_cast<int32_t>(set->Position_Keys.size()) : 0);
}

void Transform_Controller::Advance(float dt) {
    auto* set = dynamic_cast<Transform_Key_Set*>(Current_Set());
    if (!Target || !set) return;
    // The three arrays share one Time but have their own cursors, so their keys may differ in
    // number and timing.
    Key_Array arrays[] = {Array_Of(Rotation_Cursor, set->Rotation_Keys),
                          Array_Of(Scale_Cursor, set->Scale_Keys),
                          Array_Of(Position_Cursor, set->Position_Keys)};
    if (!Step(dt / 1.5f, arrays, 3)) return;

    Quaternion rotation;
    if (!set->Rotation_Keys.empty()) {
        const Rotation_Key& k1 = set->Rotation_Keys[static_cast<size_t>(Rotation_Cursor.Index)];
        const Rotation_Key& k2 = set->Rotation_Keys[static_cast<size_t>(Rotation_Cursor.Next)];
        Quaternion q1(k1.W, k1.X, k1.Y, k1.Z), q2(k2.W, k2.X, k2.Y, k2.Z);
        // A quaternion and its negative are the same rotation; a negative dot product means the
        // blend would take the longer arc.
        if (q1.Dot(q2) < 0) q2 = Quaternion(-q2.w, -q2.x, -q2.y, -q2.z);  // the short way round
        q1.Slerp(rotation, q2, Rotation_Cursor.Fraction);
    }
    // These values stand when the set has no scale or position keys.
    float scale[3] = {1, 1, 1}, position[3] = {0, 0, 0};
    if (!set->Scale_Keys.empty()) {
        const Vector_Key& a = set->Scale_Keys[static_cast<size_t>(Scale_Cursor.Index)];
        const Vector_Key& b = set->Scale_Keys[static_cast<size_t>(Scale_Cursor.Next)];
        float f = Scale_Cursor.Fraction;
        scale[0] = Lerp(a.X, b.X, f), scale[1] = Lerp(a.Y, b.Y, f), scale[2] = Lerp(a.Z, b.Z, f);
    }
    if (!set->Position_Keys.empty()) {
        const Vector_Key& a = set->Position_Keys[static_cast<size_t>(Position_Cursor.Index)];
        const Vector_Key& b = set->Position_Keys[static_cast<size_t>(Position_Cursor.Next)];
        float f = Position_Cursor.Fraction;
        position[0] = Lerp(a.X, b.X, f), position[1] = Lerp(a.Y, b.Y, f),
        position[2] = Lerp(a.Z, b.Z, f);
    }
    Matrix_4x3 matrix = rotation.To_Matrix();
    // Each row of the rotation part takes its own scale factor. The position goes into row 3
    // afterwards and is not scaled.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) matrix.m[row][column] *= scale[row];
    for (int column = 0; column < 3; ++column) matrix.m[3][column] = position[column];
    *Target = matrix;
}

// ---- Texture_Controller

Texture_Controller::Texture_Controller(Key_Set_List* list, float* record) : Key_Controller(list) {
    Select_Set(0, KEY_USE_SET_FLAGS);
    Target = record;
    Cursor = Key_Cursor{};
    Last_Frame = -1;
}

void Texture_Controller::Select_Set(int32_t index, int32_t flags) {
    Key_Controller::Select_Set(index, flags);
    auto* set = dynamic_cast<Texture_Key_Set*>(Current_Set());
    Reset_Cursor(Cursor, set ? static_cast<int32_t>(set->Keys.size()) : 0);
}

void Texture_Controller::Advance(float dt) {
    auto* set = dynamic_cast<Texture_Key_Set*>(Current_Set());
    if (!Target || !set) return;
    int32_t frame = Main_Clock.Get_Frame_Count();
    // The test comes before Step, so further calls in the same frame move neither Time nor the
    // record, and their dt is not added up.
    if (frame == Last_Frame) return;  // a material shared by several meshes moves once a frame
    Last_Frame = frame;
    Key_Array array = Array_Of(Cursor, set->Keys);
    // Step runs before the test for empty keys, so Time and the end flags advance even when there
    // is nothing to write.
    if (!Step(dt, &array, 1) || set->Keys.empty()) return;
    const Texture_Key& a = set->Keys[static_cast<size_t>(Cursor.Index)];
    const Texture_Key& b = set->Keys[static_cast<size_t>(Cursor.Next)];
    const float from[4] = {a.C1, a.C2, a.C3, a.C4}, to[4] = {b.C1, b.C2, b.C3, b.C4};
    Target[0] = Time;
    // The hold flags are consecutive bits: for i = 2, 0x1000 << 2 is 0x4000, KEY_HOLD_C3. A held
    // channel jumps from key to key instead of blending.
    for (int i = 0; i < 4; ++i)
        Target[1 + i] =
            (Flags & (KEY_HOLD_C1 << i)) ? from[i] : Lerp(from[i], to[i], Cursor.Fraction);
}

// ---- Morph_Controller

Morph_Controller::Morph_Controller(Key_Set_List* list, Mesh* mesh) : Key_Controller(list) {
    Select_Set(0, KEY_USE_SET_FLAGS);
    Target = mesh;
    Cursor = Key_Cursor{};
}

void Morph_Controller::Select_Set(int32_t index, int32_t flags) {
    Key_Controller::Select_Set(index, flags);
    auto* set = dynamic_cast<Morph_Key_Set*>(Current_Set());
    Reset_Cursor(Cursor, set ? static_cast<int32_t>(set->Keys.size()) : 0);
}

void Morph_Controller::Advance(float dt) {
    auto* set = dynamic_cast<Morph_Key_Set*>(Current_Set());
    if (!Target || !set) return;
    Key_Array array = Array_Of(Cursor, set->Keys);
    if (!Step(dt / 2.0f, &array, 1) || set->Keys.empty()) return;
    const Morph_Key& a = set->Keys[static_cast<size_t>(Cursor.Index)];
    const Morph_Key& b = set->Keys[static_cast<size_t>(Cursor.Next)];
    std::vector<Mesh_Point>& vertices = Target->Vertices;
    // Mesh vertices beyond those of the current key stay where they are.
    size_t count = std::min(a.Vertices.size(), vertices.size());
    if (Flags & KEY_INTERPOLATE_MORPH) {
        float f = Cursor.Fraction;
        for (size_t i = 0; i < count; ++i) {
            const Mesh_Point& p = a.Vertices[i];
            // A next key with fewer vertices holds the rest still.
            const Mesh_Point& q = i < b.Vertices.size() ? b.Vertices[i] : p;
            vertices[i] = {Lerp(p.x, q.x, f), Lerp(p.y, q.y, f), Lerp(p.z, q.z, f)};
        }
    } else {
        for (size_t i = 0; i < count; ++i) vertices[i] = a.Vertices[i];
    }
    // Must follow the vertex writes, since the planes are computed from the new positions.
    Rebuild_Morph_Normals(*Target);
}

// Works in two passes: each polygon gets its plane and adds it to the normals its first three
// corners select, then the sums are brought to unit length.
void Rebuild_Morph_Normals(Mesh& mesh) {
    std::vector<Mesh_Point>& normals = mesh.Normals;
    std::vector<double> sums(normals.size() * 3, 0.0);
    std::vector<int> counters(normals.size(), 0);
    for (Mesh_Point& normal : normals) normal = {0, 0, 0};
    const std::vector<Mesh_Point>& vertices = mesh.Vertices;
    for (Polygon* polygon = mesh.Polygons; polygon; polygon = polygon->Next) {
        if (polygon->Corner_Count < 3) continue;
        const Polygon_Corner* corners = polygon->Corners;
        // This compares vertex indices, not positions. A count of 0 also makes later rebuilds skip
        // the polygon.
        if (corners[0].Vertex == corners[1].Vertex && corners[1].Vertex == corners[2].Vertex) {
            polygon->Corner_Count = 0;  // collapsed by the morph: no longer drawn
            continue;
        }
        // A polygon with an index out of range keeps its old plane and adds nothing to the
        // normals.
        if (corners[0].Vertex >= vertices.size() || corners[1].Vertex >= vertices.size() ||
            corners[2].Vertex >= vertices.size())
            continue;
        const Mesh_Point &p0 = vertices[corners[0].Vertex], &p1 = vertices[corners[1].Vertex],
                         &p2 = vertices[corners[2].Vertex];
        double ux = p1.x - p0.x, uy = p1.y - p0.y, uz = p1.z - p0.z;
        double vx = p2.x - p0.x, vy = p2.y - p0.y, vz = p2.z - p0.z;
        // The cross product of two edges from p0 gives the normal, and d makes a*x + b*y + c*z + d
        // zero on the plane. Points (0,0,2), (1,0,2) and (0,1,2) give normal (0,0,1) and d = -2
        // before scaling.
        double a = uy * vz - uz * vy, b = uz * vx - ux * vz, c = ux * vy - uy * vx;
        double d = -(a * p0.x + b * p0.y + c * p0.z);
        double length = std::sqrt(a * a + b * b + c * c);
        // Corners in one line or at one point have no normal; the plane then stays zero instead of
        // being divided by zero.
        if (length != 0) {
            double scale = 0.9999999 / length;
            a *= scale, b *= scale, c *= scale, d *= scale;
        }
        polygon->A = static_cast<float>(a), polygon->B = static_cast<float>(b);
        polygon->C = static_cast<float>(c), polygon->D = static_cast<float>(d);
        for (int i = 0; i < 3; ++i) {
            size_t n = corners[i].Normal;
            if (n >= normals.size()) continue;
            // The planes are already scaled to about unit length, so a large polygon weighs no
            // more than a small one.
            sums[n * 3] += polygon->A, sums[n * 3 + 1] += polygon->B, sums[n * 3 + 2] += polygon->C;
            ++counters[n];
        }
    }
    for (size_t n = 0; n < normals.size(); ++n) {
        double x = sums[n * 3], y = sums[n * 3 + 1], z = sums[n * 3 + 2];
        // A single contribution is already of about unit length and is kept as it is. Sums of
        // (1,0,0) and (0,1,0) become about (0.707, 0.707, 0); a normal that no corner selects, or
        // whose planes cancel out, ends as zero.
        if (counters[n] > 1) {
            double length = std::sqrt(x * x + y * y + z * z);
            if (length != 0) x /= length, y /= length, z /= length;
        }
        normals[n] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
}
