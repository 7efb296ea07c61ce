/* Gives include.c a symbol for its conditionals and its clamp limit. */
#define LIMITS_H 1
#define MAX_HEIGHT 100
