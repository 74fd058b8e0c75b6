target_sources(lumvar PRIVATE
  text/nnumber.h
  text/nradian.h
  text/nstring.h
)
