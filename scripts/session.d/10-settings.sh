# The settings document, loaded into the live record as the launcher does at
# start, and the record.
echo "--- settings document (settrove)"
"$build/settings/settrove"
echo "--- settings record after the start-up load (statora)"
"$build/settings/loadsettings" || echo "the settings record cannot be attached"
"$build/settings/statora"
