# cpack reads this once per generator: snowrace-VERSION-win64.zip and
# snowrace-VERSION-win64-setup.exe.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "snowrace-${CPACK_PACKAGE_VERSION}-win64-setup")
else()
  set(CPACK_PACKAGE_FILE_NAME "snowrace-${CPACK_PACKAGE_VERSION}-win64")
endif()
