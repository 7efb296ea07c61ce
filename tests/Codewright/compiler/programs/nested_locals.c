// Locals of nested blocks get their own stack slots; every return drops the whole frame.
int flag;

int f(int n)
{
  int a;
  a = n;
  if (flag) {
    int b;
    b = a + 1;
    return b;
  }
  while (a) { int c; c = a; a = c - 1; }
  return a;
}
