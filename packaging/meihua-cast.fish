# fish completion for meihua-cast. The words come from meihua-cast itself
# ("meihua-cast __complete CURRENT WORD..."), which knows its commands, options and their values.
# Installed in share/fish/vendor_completions.d.

# The words come from the meihua-cast found on PATH, never from the command as typed: Tab after
# "./meihua-cast" must not run whatever file of that name the current folder holds.

function __meihua_cast_complete
    set -l before (commandline -opc)
    set -l current (commandline -ct)
    set -l program (command -s meihua-cast); or return
    set -e before[1]
    set -l reply ($program __complete "$current" $before 2>/dev/null)
    if test "$reply[1]" = files
        set -l value (string replace -r -- '^--[^=]*=' '' "$current")
        set -l prefix (string replace -- "$value" '' "$current")
        for path in (__fish_complete_path "$value")
            echo $prefix$path
        end
        return
    end
    set -e reply[1]
    printf '%s\n' $reply
end

complete -c meihua-cast -f -k -a '(__meihua_cast_complete)'
