/*
 * Hands the command line to RunShadowcube and exits with its result.
 */
#include "platform/run.h"

int main(int argc, char** argv) { return RunShadowcube(argc, argv); }
