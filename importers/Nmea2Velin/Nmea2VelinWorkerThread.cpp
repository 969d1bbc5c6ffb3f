/*
 * Each run builds a job from the stored settings, polling the stop flag and noting unknown frames
 * on standard output.
 */
#include "importers/Nmea2Velin/Nmea2VelinWorkerThread.h"

#include "importers/Nmea2Velin/Nmea2VelinJob.h"

#include <iostream>

namespace Application_Nmea2Velin
{

Application::EJobResult CNmea2VelinWorkerThread::RunJob()
{
    CNmea2VelinJob job(m_settings, m_notifier, [this] { return IsStopRequested(); }, &std::cout);
    return job.Run();
}

}  // namespace Application_Nmea2Velin
