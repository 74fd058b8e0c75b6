target_sources(lumvar PRIVATE
  datetime/ncanvas.h
  datetime/ncanvas_bitbtnglyph.cpp
  datetime/ndatetime.h
)
