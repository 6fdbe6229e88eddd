#include "app/Main.h"

int main(int argc, char** argv) {
    return runProgram(argc, argv);
}
