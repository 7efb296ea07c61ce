/* Expands a macro inside nested conditionals; f returns 1 + 2 * 3, which is 7. */
# define X (1 + 2 * 3)
#ifdef X
int y;
#ifndef Z
int z;
#endif
#endif
int f() { return X; }
