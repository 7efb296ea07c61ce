/* Runs the grammar through a struct, prototypes, a vector literal, each loop form and a switch;
   shift binds before or, so k = 3 gives 13. */
typedef struct { int n; fvector at; string tag; } Item;
extern int shared;
static float rate;
Item it;
int pick(int k, Item i);
void tick(float dt) { rate = rate + dt * 0.5; it.at = VEC(1, 2.0, 3); }
int pick(int k, Item i)
{
  int r; float f;
  r = k << 2 | 1; f = r / 3.0;
  if (!r && k >= 2) r = -k; else { r = ~k ^ 7 % 3; }
  while (r < 10) r += 2;
  do r--; while (r > 5);
  for (r = 0; r != 4; r++) f *= 2;
  switch (k) { case 1: r = 1; case 2: break; default: r = 0; }
  tick(f);
  return r;
}
