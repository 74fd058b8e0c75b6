target_sources(lumvar PRIVATE
  core/lumvar.h
  core/lumvar.cpp
  core/nfile.h
  core/nfile_dirslash.cpp
  core/nfile_programfilename.cpp
  core/nfileini.h
  core/nstringlist.h
  core/nstringlist.cpp
)
