#pragma once

// Whether the window thread has been responsive lately.
class TReaction
{
public:
    TReaction();
    virtual ~TReaction();
};

// Created by the library's start-up; lives until the process ends.
extern TReaction *Reaction;
