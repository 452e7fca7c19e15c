// Registers the guild windows' components for the templates.
#pragma once

void InstallGuildWindows();
