// File-scope variables of every kind, a struct type and member access.
typedef struct { int a; fvector v; float b; } Pose;
int count, limit;
static float speed;
extern string name;
Pose pose;
fvector up;

void set_up()
{
  up = VEC(0.0, 1.0, 0.0);
  pose.v = up;
  pose.b = speed * 2;
  name = "walker";
  count = limit + 3 * 4;
}
