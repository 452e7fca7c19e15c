// The SDK starts the main scene runs after the launch: the crash reporter (funnel step 5, only
// with an application id), the social-network activation (step 6 at the first activation; a
// return from the background only reports the activation again) and the attribution logger
// (VNEventsLogger::Init, which posts step 7 itself).
#pragma once

// Fills app::SdkStartHooks; starts another room has installed stay.
void InstallSdkStarts();
