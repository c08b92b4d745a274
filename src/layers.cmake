# The layers of src/, lowest first. A folder may include its own headers and
# those of the folders on earlier lines; folders on one line do not include
# each other. The build links each layer's library only to the layers below,
# and tests/layers checks every #include "..." under src/ against this list.
# Folders marked Qt-free here must not include Qt headers. The command line
# (cli) is a client of the feature cores, as the windows are, so it sits on
# a line of its own above them.
set(VT_LAYERS
  "platform"
  "store"
  "rules"
  "settings"
  "notify plugin setup display editing output pages exchange"
  "caldav"
  "cli"
  "platform/qt hyperlink"
  "widgets"
  "settings/qt"
  "notify/qt display/qt editing/qt output/qt pages/qt"
  "shell"
)
set(VT_QT_FREE_FOLDERS platform store rules settings notify plugin setup display editing output pages exchange caldav cli)
