// The program block of the workstation.
int main() { return 0; }
