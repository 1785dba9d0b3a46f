/*
 * Creates the application object, then runs the program in an inner scope so that TProgram is
 * destroyed before the application object.
 */
#include "app/application.h"
#include "app/unProgram.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    int result = 0;
    {
        TProgram program;
        result = program.Run();
    }
    return result;
}
