// kaldora-screenshots FOLDER: writes pictures of the program's windows.
int main() { return 0; }
