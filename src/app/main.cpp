/*
 * Builds the application object and returns run's result as the exit status.
 */
#include "app/BrimvaleDevApp.h"

int main(int argc, char **argv)
{
    brimvale::BrimvaleDevApp app;
    return app.run(argc, argv);
}
