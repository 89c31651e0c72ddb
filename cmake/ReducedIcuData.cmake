# Builds a smaller ICU data library for the portable runtime, with the soname and symbol of the system's.
# Kept: converters, break iterators and their dictionaries, collation, normalisation, character properties
# and names, time zones with their names, and the root locale. Left out: the per-locale display texts (currency,
# language, region and unit names, number spell-out, transliteration, the locales' own formats),
# half of the library; ICU falls back to the root locale for them.
# cmake -DSOURCE=<libicudata.so.N> -DOUT=<file> -DWORK=<dir> -DICUPKG=... -DOBJCOPY=... -DCOMPILER=... -P
get_filename_component(soname "${OUT}" NAME)
string(REGEX REPLACE "^libicudata\\.so\\.([0-9]+)$" "\\1" major "${soname}")
# icupkg wants the package's own name (little-endian data) on its files.
file(MAKE_DIRECTORY "${WORK}/full" "${WORK}/reduced")
set(full "${WORK}/full/icudt${major}l.dat")
set(reduced "${WORK}/reduced/icudt${major}l.dat")

# The library holds the data as one read-only blob.
execute_process(COMMAND "${OBJCOPY}" -O binary --only-section=.rodata "${SOURCE}" "${full}"
                RESULT_VARIABLE failed)
if(NOT failed)
  execute_process(COMMAND "${ICUPKG}" -l "${full}" OUTPUT_VARIABLE items RESULT_VARIABLE failed)
endif()
if(failed)
  message(FATAL_ERROR "cannot read the ICU data in ${SOURCE}")
endif()
string(REPLACE "\n" ";" items "${items}")
set(drop "")
foreach(item IN LISTS items)
  if(item MATCHES "^(curr|lang|region|unit|rbnf|translit)/" OR
     (item MATCHES "^[a-z][a-z][a-z]?(_[A-Za-z0-9_]+)?\\.res$" AND NOT item MATCHES "^(root|res_index)\\.res$"))
    string(APPEND drop "${item}\n")
  endif()
endforeach()
file(WRITE "${WORK}/drop.lst" "${drop}")
file(REMOVE "${reduced}")
execute_process(COMMAND "${ICUPKG}" -r "${WORK}/drop.lst" "${full}" "${reduced}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "icupkg could not write the reduced ICU data")
endif()
file(WRITE "${WORK}/icudata.S"
  "\t.section .note.GNU-stack,\"\",@progbits\n"
  "\t.section .rodata\n"
  "\t.globl icudt${major}_dat\n"
  "\t.type icudt${major}_dat,@object\n"
  "\t.balign 16\n"
  "icudt${major}_dat:\n"
  "\t.incbin \"${reduced}\"\n"
  "\t.size icudt${major}_dat, .-icudt${major}_dat\n")
execute_process(COMMAND "${COMPILER}" -shared -nostdlib -Wl,-soname,${soname} -Wl,-z,noexecstack
                        -o "${OUT}" "${WORK}/icudata.S" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot link the reduced ICU data library")
endif()
