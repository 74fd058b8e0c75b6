#pragma once

// Key=value lines held in a string list, reached as Lumvar->FI.
class NFileIni
{
};
