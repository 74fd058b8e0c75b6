#pragma once

// Angles in degrees and hours, reached as Lumvar->R.
class NRadian
{
};
