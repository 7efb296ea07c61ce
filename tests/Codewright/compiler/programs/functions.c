// Prototypes, overloads, calls inside the module and to a function it only declares.
int twice(int a);
int twice(float a);
void report(int code, string text);
typedef struct { int x; int y; } Cell;

int twice(int a) { return a * 2; }
int twice(float a) { return 1; }

int use(Cell c, int n)
{
  int r;
  r = twice(n) + twice(1.5);
  report(c.x, "done");
  return r;
}
