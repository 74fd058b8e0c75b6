/*
 * Defines the global Reaction pointer, null until assigned, and TReaction's defaulted constructor
 * and destructor.
 */
#include "lumvar/core/lumvar_reaction.h"

TReaction *Reaction = nullptr;

TReaction::TReaction() = default;

TReaction::~TReaction() = default;
