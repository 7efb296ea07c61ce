// Switches with and without break, with and without default.
int mode, out;

void pick()
{
  switch (mode) {
    case 1: break;
    case 2: out = 20;
    case 3: out = 30; break;
  }
  switch (mode) {
    case 4: out = 40;
    default: out = 0;
  }
}
