/* Steps a variable that the including file must declare first. */
void step()
{
  a = a + 1;
}
