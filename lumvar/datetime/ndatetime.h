#pragma once

// Date and time conversion and wording, reached as Lumvar->DT.
class NDateTime
{
};
