#include "app/dispatch.h"

int main(int argc, char** argv) { return orrin::RunOrrin(argc, argv); }
