/*
 * Builds the converter app from the arguments and returns its result as the exit status.
 */
#include "importers/Nmea2Velin/Nmea2VelinApp.h"

int main(int argc, char** argv)
{
    Application_Nmea2Velin::CNmea2VelinApp app(argc, argv);
    return app.Run();
}
