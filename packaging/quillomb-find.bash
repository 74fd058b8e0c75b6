# bash completion for quillomb-find                        -*- shell-script -*-
#
# Options anywhere before "--"; after the options, the phrase, which is the
# user's own words and never completed, then folders only.

_quillomb_find()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --color | --colour)
            # Only the "=" form takes a value: after "--color " comes an
            # operand.
            if $split; then
                mapfile -t COMPREPLY < <(compgen -W 'auto always never' -- "$cur")
                return
            fi
            ;;
        --mask)
            # A mask is made up, not found on disk.
            return
            ;;
        --help | --version | -V)
            return
            ;;
    esac
    $split && return

    # Which operand the word is: the phrase comes first, folders after it.
    local i word operands=0 ended=false
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        if $ended || [[ $word == - || $word != -* ]]; then
            ((++operands))
        elif [[ $word == -- ]]; then
            ended=true
        elif [[ $word == --mask ]]; then
            ((i++))
        fi
    done

    if ! $ended && [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '-n --line-number -l
            --files-with-matches -c --count -0 -Z --null -q --quiet --silent
            -s --no-messages --mask= --windows-1251 --color= --colour= --stats
            --help -V --version --' -- "$cur")
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi

    ((operands > 0)) && _filedir -d
} &&
    complete -F _quillomb_find quillomb-find

# ex: filetype=sh
