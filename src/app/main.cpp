// Rondavex entry point: everything else lives in the game library.
#include "app/launch.h"

int main(int argc, char** argv) { return runRondavex(argc, argv); }
