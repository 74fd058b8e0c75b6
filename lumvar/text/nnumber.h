#pragma once

// Number parsing, formatting, numeral systems and arithmetic, reached as Lumvar->N.
class NNumber
{
};
