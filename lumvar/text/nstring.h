#pragma once

// String utilities and Russian words, reached as Lumvar->S.
class NString
{
};
