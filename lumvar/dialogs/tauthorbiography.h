#pragma once

#include "lumvar/dialogs/tformn.h"

#include <QWidget>

// Holds the pictures of the author windows.
class TNewForm : public QWidget
{
    Q_OBJECT

public:
    explicit TNewForm(QWidget *parent = nullptr);
};

// The hidden author window.
class TAuthorBiography : public TFormN
{
    Q_OBJECT

public:
    // Builds the hidden window (CreateForm).
    explicit TAuthorBiography(QWidget *parent = nullptr);
};

// Created by the library's start-up.
extern TNewForm *NewForm;
extern TAuthorBiography *AuthorBiography;
