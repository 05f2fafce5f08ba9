# The translation tables are generated from po/*.po at build time and compiled
# into pm_i18n. The generator fails the build on a missing, empty or fuzzy
# entry, a key not in the template, a language without its PO file, or
# placeholders that differ from English.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

get_target_property(_pm_i18n_type pm_i18n TYPE)
if(NOT _pm_i18n_type STREQUAL "STATIC_LIBRARY")
  message(FATAL_ERROR "pm_i18n must be a static library (src/i18n needs a .cpp)")
endif()

set(PALLMOOR_I18N_GEN ${CMAKE_SOURCE_DIR}/tools/i18n/gen_tables.py)
set(PALLMOOR_I18N_POT ${CMAKE_SOURCE_DIR}/po/pallmoor.pot)
set(PALLMOOR_I18N_OUT ${CMAKE_BINARY_DIR}/generated/i18n/i18n_data.cpp)
# CONFIGURE_DEPENDS: a new PO file re-runs the configuration and joins the build.
file(GLOB PALLMOOR_PO_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)

add_custom_command(
  OUTPUT ${PALLMOOR_I18N_OUT}
  COMMAND Python3::Interpreter ${PALLMOOR_I18N_GEN}
          --pot ${PALLMOOR_I18N_POT} --po-dir ${CMAKE_SOURCE_DIR}/po
          --out ${PALLMOOR_I18N_OUT}
  DEPENDS ${PALLMOOR_I18N_GEN} ${PALLMOOR_I18N_POT} ${PALLMOOR_PO_FILES}
  COMMENT "Generating the translation tables from po/*.po"
  VERBATIM)
target_sources(pm_i18n PRIVATE ${PALLMOOR_I18N_OUT})
