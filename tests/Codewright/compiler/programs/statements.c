// Every statement kind.
int i, total;

void loops()
{
  ;
  if (i) total = 1;
  if (i == 2) total = 2; else { total = 3; }
  while (i < 10) i++;
  do i--; while (i);
  // An empty step leaves i at 0: this is for compiling, not running.
  for (i = 0; i < 3; ) total += i;
  for (i = 0; i < 3; i = i + 1) total = total - 1;
  for (;;) return;
}
