#include "app/unit1.h"

void TForm1::Button1Click()
{
}

void TForm1::BitBtn1Click()
{
}
