// The collection and handbook windows' components, registered for their templates.
#pragma once

void InstallCollectionWindows();
